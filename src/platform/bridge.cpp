/*
 * Carries calls from the injected page script to the CommandDispatcher and their answers back over
 * QWebChannel. A call arrives in invoke as JSON text, is parsed into a call record, checked
 * against the invoke key, completed with any body gathered earlier and passed to dispatch, whose
 * reply callback turns the CommandResponse into reply JSON and queues answer on the bridge's
 * thread. A body larger than one part arrives first through appendBody, each part acknowledged
 * with a reply carrying "part". Large byte answers wait in the shared ByteTransfers under a token
 * the page fetches from "/.transfer/".
 */
#include "platform/bridge.hpp"

#include <QCoreApplication>
#include <QFile>
#include <QMetaObject>
#include <QPointer>
#include <cmath>
#include <cstdio>

#include "commands/call_body.hpp"
#include "commands/call_record.hpp"
#include "platform/app_scheme.hpp"

namespace velmora::platform {

namespace {

using nlohmann::json;

// What the page hears when the shell cannot take a call or a part (out of memory, most likely).
constexpr const char* callNotTakenError = "the call could not be taken";

// Builds the QByteArray over a copy of the bytes and encodes it; used only for answers sent
// inline.
std::string base64(const Bytes& bytes) {
  return QByteArray(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size()))
      .toBase64()
      .toStdString();
}

// Up to this size bytes go in the answer itself: a read over the app's scheme costs the engine a
// request of several milliseconds, many times what the message costs, for every small file.
constexpr std::size_t largestInlineBytes = std::size_t{64} << 10;

// Bytes for the app's own page wait for its XMLHttpRequest to the app's scheme, but for a few; another
// origin (the development server) gets them all as base64 text.
json replyJson(std::int64_t id, CommandResponse& response, ByteTransfers* transfers) {
  if (const auto* error = std::get_if<CommandError>(&response))
    return {{"id", id}, {"error", error->message}};
  // transfers is null for any origin other than the app's own (see dispatch), so those pages get
  // every byte answer as base64 whatever its size.
  if (auto* bytes = std::get_if<Bytes>(&response)) {
    // The limit is inclusive: an answer of exactly 65536 bytes goes inline, one of 65537 goes to a
    // transfer.
    if (transfers == nullptr || bytes->size() <= largestInlineBytes)
      return {{"id", id}, {"bytes", base64(*bytes)}};
    // The size is read before the bytes are moved into the store, since the vector is empty
    // afterwards.
    const std::size_t size = bytes->size();
    std::variant<std::string, TransferRefusal> token = transfers->put(std::move(*bytes));
    // A refused transfer reaches the page as an ordinary error, rejecting its promise.
    if (const auto* refusal = std::get_if<TransferRefusal>(&token))
      return {{"id", id}, {"error", refusal->error}};
    // The page's answered handler sees "transfer" and fetches the token, resolving the call with
    // the Blob it reads.
    return {{"id", id}, {"transfer", std::get<std::string>(token)}, {"size", size}};
  }
  return {{"id", id}, {"json", std::get<json>(response)}};
}

// Runs in the page before its own scripts; QWebChannel comes from Qt's resource.
constexpr const char* pageSide = R"JS(
(() => {
  const key = __KEY__;
  const pending = new Map();
  // Acknowledgements awaited by the body parts in flight, oldest first, by call id.
  const parts = new Map();
  // Each page load numbers its calls from its own random start, so no id meets a former page's.
  let nextId = 1 + Math.floor(Math.random() * 2 ** 40);
  // Told of each download the engine gave up.
  const downloadListeners = new Set();
  const onDownloadFailed = (listener) => {
    downloadListeners.add(listener);
    return () => downloadListeners.delete(listener);
  };
  const fromBase64 = (text) => {
    const binary = atob(text);
    const bytes = new Uint8Array(binary.length);
    for (let i = 0; i < binary.length; i++) bytes[i] = binary.charCodeAt(i);
    return bytes;
  };
  // Large bodies go in parts of this size, each acknowledged by the shell.
  const partSize = 8 << 20;
  const fetchTransfer = (token) =>
    new Promise((resolve, reject) => {
      const xhr = new XMLHttpRequest();
      xhr.open('GET', '/.transfer/' + token);
      xhr.responseType = 'blob';
      xhr.onload = () => (xhr.response instanceof Blob ? resolve(xhr.response) : reject('读取数据失败'));
      xhr.onerror = () => reject('读取数据失败');
      xhr.send();
    });
  const bridge = new Promise((resolve) => {
    const connect = () => {
      if (typeof qt === 'undefined' || !qt.webChannelTransport) return setTimeout(connect, 0);
      new QWebChannel(qt.webChannelTransport, (channel) => {
        const host = channel.objects.velmoraBridge;
        host.downloadFailed.connect((text) => {
          const failure = JSON.parse(text);
          for (const listener of downloadListeners) listener(failure);
        });
        host.answered.connect((text) => {
          const reply = JSON.parse(text);
          if ('part' in reply) {
            const waiting = parts.get(reply.id);
            if (waiting) waiting.shift()(reply);
            if (waiting?.length === 0) parts.delete(reply.id);
            return;
          }
          const call = pending.get(reply.id);
          if (!call) return;
          pending.delete(reply.id);
          if ('error' in reply) call.reject(reply.error);
          else if ('transfer' in reply) fetchTransfer(reply.transfer).then(call.resolve, call.reject);
          else if ('bytes' in reply) call.resolve(new Blob([fromBase64(reply.bytes)]));
          else call.resolve(reply.json);
        });
        resolve(host);
      });
    };
    connect();
  });
  const asBlob = (args) => {
    if (args instanceof Blob) return args;
    if (args instanceof ArrayBuffer || ArrayBuffer.isView(args)) return new Blob([args]);
    return null;
  };
  // The engine's own base64 (a data URL) is many times faster than encoding in script.
  const partOf = (body, from) =>
    new Promise((resolve, reject) => {
      const reader = new FileReader();
      reader.onload = () => resolve(reader.result.slice(reader.result.indexOf(',') + 1));
      reader.onerror = () => reject('读取数据失败');
      reader.readAsDataURL(body.slice(from, from + partSize));
    });
  const sendPart = (host, id, total, part) =>
    new Promise((taken) => {
      if (!parts.has(id)) parts.set(id, []);
      parts.get(id).push(taken);
      host.appendBody(key, id, total, part);
    });
  // A body larger than one part goes wholly in parts, two in flight, so the page's side of the
  // channel works on one while the shell takes the other; the next part is read meanwhile.
  const sendParts = async (host, id, body) => {
    const inFlight = [];
    let next = partOf(body, 0);
    for (let from = 0; from < body.size; from += partSize) {
      const part = await next;
      next = from + partSize < body.size ? partOf(body, from + partSize) : null;
      inFlight.push(sendPart(host, id, body.size, part));
      if (inFlight.length === 2) {
        const reply = await inFlight.shift();
        if (!reply.part) throw reply.error;
      }
    }
    for (const reply of await Promise.all(inFlight)) if (!reply.part) throw reply.error;
  };
  const invoke = (command, args = {}, options = {}) =>
    new Promise((resolve, reject) => {
      const id = nextId++;
      const request = { id, key, command, headers: options.headers ?? {} };
      const body = asBlob(args);
      if (body === null) request.args = args;
      const send = async (host) => {
        if (body !== null && body.size > partSize) {
          await sendParts(host, id, body);
          request.body = '';
          request.total = body.size;
        } else if (body !== null) {
          request.body = await partOf(body, 0);
        }
        pending.set(id, { resolve, reject });
        host.invoke(JSON.stringify(request));
      };
      bridge.then(send).catch(reject);
    });
  Object.defineProperty(window, 'velmoraNative', {
    value: Object.freeze({ os: 'linux', invoke, onDownloadFailed }),
    enumerable: false,
    configurable: false,
    writable: false,
  });
})();
)JS";

}  // namespace

Bridge::Bridge(CommandDispatcher& dispatcher, ByteTransfers& transfers, std::string windowLabel,
               QObject* parent)
    : QObject(parent), dispatcher_(dispatcher), transfers_(transfers), windowLabel_(std::move(windowLabel)) {}

// Every reply, to a call or to a body part, goes out through this one signal; the page routes
// replies holding "part" to its part queue and the rest to its pending calls.
void Bridge::answer(const json& reply) {
  // The dump is compact, and the replace handler turns bytes that are not UTF-8 into replacement
  // characters instead of throwing.
  try {
    // Texts that are not UTF-8 (a system's error text, a file name) never stop the answer.
    emit answered(QString::fromStdString(reply.dump(-1, ' ', false, json::error_handler_t::replace)));
  } catch (...) {
    // The failure is only logged, since this runs from the event loop, where an escaping exception
    // would end the program.
    std::fputs("failed to deliver an answer\n", stderr);
  }
}

// Nothing thrown here may reach the event loop, which would end the program: a call that
// cannot be taken (memory, most likely) is answered with an error when it has an id.
void Bridge::invoke(const QString& request) {
  // Declared outside the try so the handlers can answer; it stays empty when parsing throws, and
  // then refuse sends nothing.
  std::optional<std::int64_t> id;
  try {
    // The parser gets the text, whether it was valid UTF-16, the window label and the origin set
    // by the view for the current load.
    std::optional<CallRecord> record =
        parseCallRecord(request.toStdString(), request.isValidUtf16(), windowLabel_, origin_);
    // A record without a usable id cannot be answered, so it is only logged.
    if (!record) {
      std::fputs("dropped a call that is not a request record with a whole-number id\n", stderr);
      return;
    }
    // From here on a failure is answered with callNotTakenError under this id.
    id = record->id;
    // A false result ends the call here with no reply.
    if (!dispatcher_.acceptsKey(record->call.invokeKey, "a call to " + record->call.commandKey.text)) return;
    transfers_.passAnswersOver();
    // Any body parts must already be in transfers_ by now; the page script awaits every part's
    // acknowledgement before it sends the call.
    attachBody(*record, transfers_);
    dispatch(std::move(*record));
  } catch (const std::exception& error) {
    std::fprintf(stderr, "could not take a call: %s\n", error.what());
    // Exceptions of any other type reach the handler below and are refused the same way, without
    // the log line.
    refuse(id);
  } catch (...) {
    refuse(id);
  }
}

void Bridge::dispatch(CallRecord record) {
  // The reply may arrive after the bridge is destroyed; the guarded pointer lets the late answer
  // be dropped instead of touching freed memory.
  const QPointer<Bridge> self(this);
  // Only pages served from the app's origin can fetch transfers, so only they get the store;
  // others get inline base64.
  ByteTransfers* transfers = origin_ == appOrigin ? &transfers_ : nullptr;
  const std::int64_t id = record.id;
  // The command name is copied because record.call is moved into the dispatcher, and the error
  // text below still needs it.
  const std::string command = record.call.commandKey.text;
  dispatcher_.dispatch(std::move(record.call), [self, id, command, transfers](CommandResponse response) {
    json reply;
    try {
      // A failure while building the reply, such as a refused allocation, still answers the page
      // under the same id, naming the command.
      reply = replyJson(id, response, transfers);
    } catch (const std::exception& error) {
      reply = {{"id", id}, {"error", "Command " + command + " failed: " + error.what()}};
    }
    // Answers may come from a worker thread; the signal goes out on the bridge's thread.
    QMetaObject::invokeMethod(
        self.data(),
        [self, reply = std::move(reply)] {
          // Checked again when the queued work runs, since the bridge may have gone between
          // queueing and running.
          if (self) self->answer(reply);
        },
        Qt::QueuedConnection);
  });
}

void Bridge::refuse(std::optional<std::int64_t> id) {
  // Without an id the page has nothing to match an answer to, so nothing is sent.
  if (!id) return;
  try {
    answer({{"id", *id}, {"error", callNotTakenError}});
  } catch (...) {
    std::fputs("failed to deliver an answer\n", stderr);
  }
}

void Bridge::appendBody(const QString& key, double id, double total, const QString& part) {
  // An id the page's JavaScript numbers could not have made cannot be answered.
  if (!(std::abs(id) <= 9007199254740991.0) || id != std::floor(id)) {
    std::fputs("dropped a body part without a whole-number id\n", stderr);
    return;
  }
  // Within that range the cast to a 64-bit integer is exact.
  const auto callId = static_cast<std::int64_t>(id);
  try {
    if (!dispatcher_.acceptsKey(key.toStdString(), "a body part of call " + std::to_string(callId))) return;
    transfers_.passAnswersOver();
    // The part is handed over as a view of the QString's own UTF-16 code units, without converting
    // it to UTF-8.
    const std::optional<std::string> refusal =
        takeBodyPart(transfers_, callId, total,
                     std::u16string_view(reinterpret_cast<const char16_t*>(part.utf16()),
                                         static_cast<std::size_t>(part.size())));
    // The "part" key routes this reply to the page's queue of waiting parts; false rejects the
    // whole upload with the error.
    if (refusal)
      answer({{"id", callId}, {"part", false}, {"error", *refusal}});
    else
      answer({{"id", callId}, {"part", true}});
  } catch (...) {
    // On any failure, forget is called for this call id in transfers_ before the part is answered
    // as refused.
    transfers_.forget(callId);
    try {
      answer({{"id", callId}, {"part", false}, {"error", callNotTakenError}});
    } catch (...) {
      std::fputs("failed to deliver an answer\n", stderr);
    }
  }
}

void Bridge::reportDownloadFailure(const DownloadFailure& failure) {
  try {
    // The page's listeners registered through onDownloadFailed get {file, reason}; file names that
    // are not UTF-8 are replaced characters, not a thrown error.
    emit downloadFailed(
        QString::fromStdString(json{{"file", failure.fileName}, {"reason", failure.reason}}.dump(
            -1, ' ', false, json::error_handler_t::replace)));
  } catch (...) {
    std::fputs("failed to report a download failure\n", stderr);
  }
}

// QWebChannel's own script comes first because the page side constructs a QWebChannel as soon as
// qt.webChannelTransport exists.
QString bridgeScript(const std::string& invokeKey, const std::vector<std::string>& extraScripts) {
  QFile channelScript(":/qtwebchannel/qwebchannel.js");
  channelScript.open(QIODevice::ReadOnly);
  QString script = QString::fromUtf8(channelScript.readAll());
  // The key goes in as a JSON string literal, so any quote or backslash in it is escaped and the
  // result is a valid JavaScript string.
  script += QString::fromUtf8(pageSide).replace("__KEY__", QString::fromStdString(json(invokeKey).dump()));
  // Group scripts follow on their own lines, so they run after velmoraNative is defined.
  for (const std::string& extra : extraScripts) script += "\n" + QString::fromStdString(extra);
  return script;
}

}  // namespace velmora::platform
