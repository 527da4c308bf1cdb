# The permission table and the command groups' core (no Qt), with their tests.

# The groups' page scripts become string constants of the program.
function(embed_page_script name source)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${source})
  file(READ ${CMAKE_SOURCE_DIR}/${source} SCRIPT_TEXT)
  set(SCRIPT_NAME ${name})
  set(SCRIPT_SOURCE ${source})
  configure_file(${CMAKE_SOURCE_DIR}/src/plugins/page_script.cpp.in ${CMAKE_BINARY_DIR}/generated/${name}.cpp @ONLY)
endfunction()
embed_page_script(dialogPageScript src/plugins/dialog/page-script.js)
embed_page_script(openerPageScript src/plugins/opener/page-script.js)

target_sources(velmora_core PRIVATE
  src/app/permissions_table.cpp
  src/app/permissions_glob.cpp
  src/app/permissions_check.cpp
  src/plugins/command.cpp
  src/plugins/dialog/dialog_requests.cpp
  src/plugins/fs/scoped_path.cpp
  src/plugins/fs/read_dir.cpp
  src/plugins/fs/read_file.cpp
  src/plugins/fs/write_file.cpp
  src/plugins/fs/folder_handle.cpp
  src/plugins/fs/part_files.cpp
  src/plugins/opener/open_url.cpp
  src/plugins/path/join.cpp
  src/plugins/dialog/dialog_group.cpp
  src/plugins/fs/fs_group.cpp
  src/plugins/opener/opener_group.cpp
  src/plugins/path/path_group.cpp
  src/commands/download_target.cpp
  src/commands/download_failure.cpp
  src/commands/permission_check.cpp
  ${CMAKE_BINARY_DIR}/generated/dialogPageScript.cpp
  ${CMAKE_BINARY_DIR}/generated/openerPageScript.cpp
)

target_sources(velmora_native_tests PRIVATE
  tests/native/app/permissions_table_test.cpp
  tests/native/app/permissions_check_test.cpp
  tests/native/app/permissions_glob_test.cpp
  tests/native/plugins/scoped_path_test.cpp
  tests/native/plugins/fs_commands_test.cpp
  tests/native/plugins/save_folder_test.cpp
  tests/native/plugins/open_url_test.cpp
  tests/native/plugins/path_join_test.cpp
  tests/native/commands/download_target_test.cpp
  tests/native/commands/download_failure_test.cpp
  tests/native/commands/command_chain_test.cpp
  tests/native/commands/call_record_test.cpp
  tests/native/commands/call_body_test.cpp
  tests/native/commands/byte_transfers_test.cpp
)
target_include_directories(velmora_native_tests PRIVATE tests/native)
