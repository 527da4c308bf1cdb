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
// a Blob for a raw-bytes answer, and rejects with the error text. Every call, and every part
// of a body, carries the launch's invoke key; calls travel over QWebChannel as JSON text. A
// body goes as base64 in parts of 8 MiB, each acknowledged (appendBody, answered as
// {id, part: true} or {id, part: false, error}) before the next; an answer's bytes are read by
// the page from the app's scheme (see byte_transfers.hpp), so neither side ever holds a whole
// file as one message. Nothing the page sends can end the program: what cannot be taken is
// answered with an error.
//
// The shell also tells the page of a download the engine gave up, as the page script's
//   velmoraNative.onDownloadFailed(listener) -> unsubscribe
// where `listener` gets {file, reason} (see download_failure.hpp).

#include <QObject>
#include <QString>
#include <string>

#include "commands/byte_transfers.hpp"
#include "commands/call_record.hpp"
#include "commands/command_dispatch.hpp"
#include "commands/download_failure.hpp"

namespace velmora::platform {

class Bridge final : public QObject {
  Q_OBJECT

 public:
  Bridge(CommandDispatcher& dispatcher, ByteTransfers& transfers, std::string windowLabel, QObject* parent);
  // The page's origin, e.g. "velmora://localhost"; set by the view for each load.
  void setOrigin(std::string origin) { origin_ = std::move(origin); }

  Q_INVOKABLE void invoke(const QString& request);
  // One base64 part of the large body of call `id`, which declares `total` bytes in all.
  Q_INVOKABLE void appendBody(const QString& key, double id, double total, const QString& part);

  void reportDownloadFailure(const DownloadFailure& failure);

 signals:
  void answered(const QString& reply);
  void downloadFailed(const QString& failure);

 private:
  void answer(const nlohmann::json& reply);
  void dispatch(CallRecord record);
  void refuse(std::optional<std::int64_t> id);

  CommandDispatcher& dispatcher_;
  ByteTransfers& transfers_;
  std::string windowLabel_;
  std::string origin_;
};

// The script that defines velmoraNative for `invokeKey`, followed by `extraScripts`.
QString bridgeScript(const std::string& invokeKey, const std::vector<std::string>& extraScripts);

}  // namespace velmora::platform
