/*
 * Routes the fs commands by name to the listing, reading and writing handlers, each bounded by the
 * call's global scope. A CommandFailure thrown by a handler becomes the error answer through
 * answer().
 */
#include "plugins/fs/fs_group.hpp"

#include "plugins/command.hpp"
#include "plugins/fs/read_dir.hpp"
#include "plugins/fs/read_file.hpp"
#include "plugins/fs/write_file.hpp"

namespace velmora::plugins {

namespace {

// Listing, reading and writing; every call runs on the worker pool.
class FsGroup final : public platform::CommandGroup {
 public:
  std::string_view name() const override { return "fs"; }

  platform::CommandResponse handle(const platform::CommandRequest& request,
                                   platform::HostServices&) override {
    return answer([&]() -> platform::CommandResponse {
      // The listing and the reader get only the argument record, so a raw body reaches them as an
      // empty record.
      if (request.command == "read_dir") return readDirCommand(argumentRecord(request), request.globalScope);
      if (request.command == "read_file")
        return readFileCommand(argumentRecord(request), request.globalScope);
      if (request.command == "write_file") {
        // The writer gets the whole payload, raw body included, and the headers; success answers
        // null.
        writeFileCommand(request.payload, request.headers, request.globalScope);
        return nullptr;
      }
      // An unknown command is answered as an error, not thrown.
      return platform::CommandError{"Command " + request.command + " not found"};
    });
  }
};

}  // namespace

// Each call builds a new group with no shared state.
std::unique_ptr<platform::CommandGroup> makeFsGroup() { return std::make_unique<FsGroup>(); }

}  // namespace velmora::plugins
