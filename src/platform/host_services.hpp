#pragma once

#include <QPointer>
#include <QWidget>

#include "commands/command_group.hpp"

namespace velmora::platform {

// Native dialogs and URL opening over Qt; callable from any thread (the work runs on
// the GUI thread).
class QtHostServices final : public HostServices {
 public:
  void setWindow(QWidget* window) { window_ = window; }
  std::optional<std::string> chooseFolder(const std::string& windowLabel, const std::string& title) override;
  void showMessage(const std::string& windowLabel, const std::string& title,
                   const std::string& text) override;
  bool openUrl(const std::string& url) override;

 private:
  QPointer<QWidget> window_;
};

}  // namespace velmora::platform
