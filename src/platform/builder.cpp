/*
 * Turns the collected command groups and call check into an Application, refusing windows that
 * share a label and falling back to a permission check for the start page's origin when none was
 * set.
 */
#include "platform/builder.hpp"

#include <stdexcept>

#include "app/invoke_key.hpp"
#include "commands/permission_check.hpp"
#include "platform/web_view.hpp"

namespace velmora::platform {

// Each launch gets its own key from makeInvokeKey.
Builder Builder::withDefaults() { return Builder(app::makeInvokeKey()); }

Builder& Builder::registerGroup(std::unique_ptr<CommandGroup> group) {
  groups_.push_back(std::move(group));
  return *this;
}

Builder& Builder::setCallCheck(CallCheck check) {
  check_ = std::move(check);
  return *this;
}

// The ampersand qualifier means only a temporary builder can build; its key, groups and check are
// moved out.
Application Builder::build(app::AppContext context) && {
  const auto& windows = context.config.windows;
  // Every pair is compared, so the first duplicate label found is named in the error.
  for (std::size_t i = 0; i < windows.size(); ++i) {
    for (std::size_t j = i + 1; j < windows.size(); ++j) {
      if (windows[i].label == windows[j].label)
        throw std::runtime_error("a window with label `" + std::string(windows[i].label) +
                                 "` already exists");
    }
  }
  if (!check_) {
    // The default check gets the permissions from the context and the origin of the start URL,
    // fully encoded.
    const QUrl origin = originOf(startUrlFor(context));
    check_ = makePermissionCheck(context.permissions, origin.toString(QUrl::FullyEncoded).toStdString());
  }
  return Application(std::move(context), std::move(invokeKey_), std::move(groups_), std::move(check_));
}

}  // namespace velmora::platform
