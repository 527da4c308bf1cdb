# The desktop shell: the Qt platform layer and the executable.
find_package(Qt6 REQUIRED COMPONENTS Widgets WebEngineWidgets WebChannel)
set(CMAKE_AUTOMOC ON)

add_library(velmora_platform STATIC
  src/platform/app_scheme.cpp
  src/platform/application.cpp
  src/platform/bridge.cpp
  src/platform/builder.cpp
  src/platform/downloads.cpp
  src/platform/host_services.cpp
  src/platform/runtime_check.cpp
  src/platform/web_view.cpp
  src/platform/window.cpp
)
target_link_libraries(velmora_platform PUBLIC velmora_core Qt6::Widgets Qt6::WebEngineWidgets Qt6::WebChannel)
if(VELMORA_DEV_SERVER)
  target_compile_definitions(velmora_platform PRIVATE VELMORA_DEV_SERVER)
endif()

add_executable(velmora src/main.cpp src/app/generated_context.cpp)
target_link_libraries(velmora PRIVATE velmora_platform velmora_page)

# The same program with a malformed built-in version, for the start-up failure test.
add_executable(velmora_malformed_context src/main.cpp src/app/generated_context.cpp)
target_compile_definitions(velmora_malformed_context PRIVATE VELMORA_MALFORMED_VERSION_FOR_TESTS)
target_link_libraries(velmora_malformed_context PRIVATE velmora_platform velmora_page)
