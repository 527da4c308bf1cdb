#include "platform/app_scheme.hpp"

#include <QBuffer>
#include <QWebEngineUrlRequestJob>
#include <QWebEngineUrlScheme>
#include <algorithm>
#include <cstring>

#include "assets/serving.hpp"

namespace velmora::platform {

namespace {

// Up to this length an answer declares it, and is read through the device's own buffer. The
// engine keeps a Blob of undeclared length in blocks of 512 KiB, the last one whole however little
// of it is used, so every small file cost half a megabyte; told a length of at most one block it
// takes exactly the bytes, and when its memory for Blobs lacks a block it writes them to disk
// instead of refusing the read. (Read unbuffered, a declared answer was measured to cost the same
// half megabyte.)
constexpr std::size_t largestDeclaredLength = std::size_t{256} << 10;

// A read-only device over bytes it owns, so a large answer is served without a copy. A larger
// answer tells the engine no length: told one of more than a block, the engine builds the page's
// Blob in its memory when the length seems to fit and refuses the whole read (net::ERR_FAILED)
// when its memory for Blobs is a little short, as while it writes older Blobs to disk; without
// one it takes the bytes in blocks and puts them on disk when memory is short, so a readable
// file always arrives.
class BytesDevice final : public QIODevice {
 public:
  BytesDevice(Bytes bytes, QObject* parent)
      : QIODevice(parent), bytes_(std::move(bytes)), declared_(bytes_.size() <= largestDeclaredLength) {
    open(declared_ ? QIODevice::ReadOnly : QIODevice::ReadOnly | QIODevice::Unbuffered);
  }
  bool isSequential() const override { return !declared_; }
  qint64 size() const override { return declared_ ? static_cast<qint64>(bytes_.size()) : 0; }
  qint64 bytesAvailable() const override {
    if (declared_) return QIODevice::bytesAvailable();
    return static_cast<qint64>(bytes_.size() - read_) + QIODevice::bytesAvailable();
  }

 protected:
  qint64 readData(char* data, qint64 maxSize) override {
    // A device of known length may be sought, so it reads from its position.
    if (declared_) read_ = std::min(static_cast<std::size_t>(pos()), bytes_.size());
    // Without a length the engine takes the end of a stream, not a read of nothing, as the end.
    if (read_ == bytes_.size()) return declared_ ? 0 : -1;
    const std::size_t count = std::min(static_cast<std::size_t>(maxSize), bytes_.size() - read_);
    std::memcpy(data, bytes_.data() + read_, count);
    read_ += count;
    return static_cast<qint64>(count);
  }
  qint64 writeData(const char*, qint64) override { return -1; }

 private:
  Bytes bytes_;
  bool declared_;
  std::size_t read_ = 0;
};

}  // namespace

void registerAppScheme() {
  QWebEngineUrlScheme scheme(appScheme);
  scheme.setSyntax(QWebEngineUrlScheme::Syntax::Host);
  scheme.setDefaultPort(QWebEngineUrlScheme::PortUnspecified);
  // Secure and CORS-enabled, so module scripts and module workers load from it. Not allowed to
  // reach local files: the page gets at the file system only through the bridge.
  scheme.setFlags(QWebEngineUrlScheme::SecureScheme | QWebEngineUrlScheme::CorsEnabled);
  QWebEngineUrlScheme::registerScheme(scheme);
}

AppSchemeHandler::AppSchemeHandler(const assets::EmbeddedAssetTable& table, ByteTransfers& transfers,
                                   QObject* parent)
    : QWebEngineUrlSchemeHandler(parent), table_(table), transfers_(transfers) {}

void AppSchemeHandler::requestStarted(QWebEngineUrlRequestJob* job) {
  if (job->requestUrl().host() != appHost) {
    job->fail(QWebEngineUrlRequestJob::UrlNotFound);
    return;
  }
  // The still-encoded path: serving decodes it by its own rules.
  const QByteArray path = job->requestUrl().path(QUrl::FullyEncoded).toUtf8();
  if (path.startsWith(transferPathPrefix)) {
    // Only the app's own page reads an answer, and each answer once.
    std::optional<Bytes> bytes;
    if (job->initiator().toString(QUrl::FullyEncoded) == appOrigin)
      bytes =
          transfers_.take(path.mid(static_cast<qsizetype>(std::strlen(transferPathPrefix))).toStdString());
    if (!bytes) {
      job->fail(QWebEngineUrlRequestJob::UrlNotFound);
      return;
    }
    job->reply("application/octet-stream", new BytesDevice(std::move(*bytes), job));
    return;
  }
  assets::AssetResponse response =
      assets::serveAsset(table_, std::string_view(path.constData(), path.size()));
  // The engine gives a scheme handler no status code; a 500 answer still carries its text.
  auto* body = new QBuffer(job);
  body->setData(reinterpret_cast<const char*>(response.body.data()),
                static_cast<qsizetype>(response.body.size()));
  job->reply(QByteArray::fromStdString(response.contentType), body);
}

}  // namespace velmora::platform
