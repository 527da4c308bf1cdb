#include "platform/bridge.hpp"

#include <QCoreApplication>
#include <QFile>
#include <QMetaObject>
#include <QPointer>

namespace velmora::platform {

namespace {

using nlohmann::json;

std::string base64(const Bytes& bytes) {
  return QByteArray(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size()))
      .toBase64()
      .toStdString();
}

Bytes fromBase64(const std::string& text) {
  const QByteArray decoded = QByteArray::fromBase64(QByteArray::fromStdString(text));
  return {decoded.begin(), decoded.end()};
}

std::string stringField(const json& object, const char* name) {
  const auto field = object.find(name);
  return field != object.end() && field->is_string() ? field->get<std::string>() : std::string();
}

json replyJson(std::int64_t id, const CommandResponse& response) {
  if (const auto* error = std::get_if<CommandError>(&response))
    return {{"id", id}, {"error", error->message}};
  if (const auto* bytes = std::get_if<Bytes>(&response)) return {{"id", id}, {"bytes", base64(*bytes)}};
  return {{"id", id}, {"json", std::get<json>(response)}};
}

// Runs in the page before its own scripts; QWebChannel comes from Qt's resource.
constexpr const char* pageSide = R"JS(
(() => {
  const key = __KEY__;
  const pending = new Map();
  let nextId = 1;
  const toBase64 = (bytes) => {
    let text = '';
    for (let i = 0; i < bytes.length; i += 0x8000) text += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
    return btoa(text);
  };
  const fromBase64 = (text) => Uint8Array.from(atob(text), (c) => c.charCodeAt(0));
  const bridge = new Promise((resolve) => {
    const connect = () => {
      if (typeof qt === 'undefined' || !qt.webChannelTransport) return setTimeout(connect, 0);
      new QWebChannel(qt.webChannelTransport, (channel) => {
        const host = channel.objects.velmoraBridge;
        host.answered.connect((text) => {
          const reply = JSON.parse(text);
          const call = pending.get(reply.id);
          if (!call) return;
          pending.delete(reply.id);
          if ('error' in reply) call.reject(reply.error);
          else if ('bytes' in reply) call.resolve(fromBase64(reply.bytes));
          else call.resolve(reply.json);
        });
        resolve(host);
      });
    };
    connect();
  });
  const invoke = (command, args = {}, options = {}) =>
    new Promise((resolve, reject) => {
      const id = nextId++;
      const request = { id, key, command, headers: options.headers ?? {} };
      if (args instanceof ArrayBuffer) request.body = toBase64(new Uint8Array(args));
      else if (ArrayBuffer.isView(args)) request.body = toBase64(new Uint8Array(args.buffer, args.byteOffset, args.byteLength));
      else request.args = args;
      pending.set(id, { resolve, reject });
      bridge.then((host) => host.invoke(JSON.stringify(request)));
    });
  Object.defineProperty(window, 'velmoraNative', {
    value: Object.freeze({ os: 'linux', invoke }),
    enumerable: false,
    configurable: false,
    writable: false,
  });
})();
)JS";

}  // namespace

Bridge::Bridge(CommandDispatcher& dispatcher, std::string windowLabel, QObject* parent)
    : QObject(parent), dispatcher_(dispatcher), windowLabel_(std::move(windowLabel)) {}

void Bridge::invoke(const QString& request) {
  const json call = json::parse(request.toStdString(), nullptr, false);
  if (!call.is_object() || !call.contains("id") || !call["id"].is_number_integer()) return;
  const std::int64_t id = call["id"].get<std::int64_t>();
  std::map<std::string, std::string> headers;
  if (call.contains("headers") && call["headers"].is_object()) {
    for (const auto& [name, value] : call["headers"].items()) {
      if (value.is_string()) headers[QString::fromStdString(name).toLower().toStdString()] = value;
    }
  }
  CommandPayload payload = json::object();
  if (call.contains("body") && call["body"].is_string()) {
    payload = RawBody{fromBase64(call["body"].get<std::string>()), headers};
  } else if (call.contains("args")) {
    payload = call["args"];
  }
  const QPointer<Bridge> self(this);
  dispatcher_.dispatch({stringField(call, "key"), stringField(call, "command"), windowLabel_, windowLabel_,
                        origin_, std::move(payload), std::move(headers)},
                       [self, id](CommandResponse response) {
                         const QString text = QString::fromStdString(replyJson(id, response).dump());
                         // Answers may come from a worker thread; the signal goes out on the bridge's thread.
                         QMetaObject::invokeMethod(
                             self.data(),
                             [self, text] {
                               if (self) emit self->answered(text);
                             },
                             Qt::QueuedConnection);
                       });
}

QString bridgeScript(const std::string& invokeKey, const std::vector<std::string>& extraScripts) {
  QFile channelScript(":/qtwebchannel/qwebchannel.js");
  channelScript.open(QIODevice::ReadOnly);
  QString script = QString::fromUtf8(channelScript.readAll());
  script += QString::fromUtf8(pageSide).replace("__KEY__", QString::fromStdString(json(invokeKey).dump()));
  for (const std::string& extra : extraScripts) script += "\n" + QString::fromStdString(extra);
  return script;
}

}  // namespace velmora::platform
