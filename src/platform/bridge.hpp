#pragma once

// The page-to-shell bridge. A script injected at document creation defines
// window.velmoraNative before any page script runs:
//
//   velmoraNative.os                       "linux"
//   velmoraNative.invoke(command, args?, options?) -> Promise
//
// `command` is a key such as "plugin:fs|read_dir"; `args` is a JSON record, or a Blob /
// Uint8Array / ArrayBuffer sent as the raw body with `options.headers` (e.g.
// {path: encodeURIComponent(p)}). The promise resolves with the JSON answer, or with
// a Blob for a raw-bytes answer, and rejects with the error text. Every call carries the
// launch's invoke key; calls travel over QWebChannel as JSON text. A body goes as base64
// in parts of 8 MiB, each acknowledged (appendBody) before the next; an answer's bytes are
// read by the page from the app's scheme (see byte_transfers.hpp), so neither side ever
// holds a whole file as one message.

#include <QObject>
#include <QString>
#include <string>

#include "platform/byte_transfers.hpp"
#include "platform/command_dispatch.hpp"

namespace velmora::platform {

class Bridge final : public QObject {
  Q_OBJECT

 public:
  Bridge(CommandDispatcher& dispatcher, ByteTransfers& transfers, std::string windowLabel, QObject* parent);
  // The page's origin, e.g. "velmora://localhost"; set by the view for each load.
  void setOrigin(std::string origin) { origin_ = std::move(origin); }

  Q_INVOKABLE void invoke(const QString& request);
  // One base64 part of the large body of call `id`; the answer tells the page whether to go on.
  Q_INVOKABLE bool appendBody(double id, double total, const QString& part);

 signals:
  void answered(const QString& reply);

 private:
  CommandDispatcher& dispatcher_;
  ByteTransfers& transfers_;
  std::string windowLabel_;
  std::string origin_;
};

// The script that defines velmoraNative for `invokeKey`, followed by `extraScripts`.
QString bridgeScript(const std::string& invokeKey, const std::vector<std::string>& extraScripts);

}  // namespace velmora::platform
