# Settings of the browser build (Emscripten): header-only libraries from the host, exceptions as wasm
# exceptions (content errors must be caught, not abort), and no desktop or benchmarks, and of the tests only the device-free logic ones.
set(VOLTIKON_HOST_HEADERS ${CMAKE_BINARY_DIR}/host-headers)
file(MAKE_DIRECTORY ${VOLTIKON_HOST_HEADERS})
foreach(dir nlohmann glm stb)
  if(NOT EXISTS /usr/include/${dir})
    message(FATAL_ERROR "/usr/include/${dir} is missing: install the Debian package (tools/web.sh does)")
  endif()
  file(CREATE_LINK /usr/include/${dir} ${VOLTIKON_HOST_HEADERS}/${dir} SYMBOLIC)
endforeach()
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
set_target_properties(nlohmann_json::nlohmann_json PROPERTIES INTERFACE_INCLUDE_DIRECTORIES ${VOLTIKON_HOST_HEADERS})
add_library(glm::glm INTERFACE IMPORTED)
set_target_properties(glm::glm PROPERTIES INTERFACE_INCLUDE_DIRECTORIES ${VOLTIKON_HOST_HEADERS})
add_compile_options(-fwasm-exceptions)
add_link_options(-fwasm-exceptions -sALLOW_MEMORY_GROWTH=1)
# The standard library's std::function and shared_ptr without their typeid hooks (target_type, get_deleter,
# which the game never calls): each of the reflection's many lambdas otherwise carries its mangled name into the
# program. The language keeps its RTTI (dynamic_cast, typeid and exceptions work as before); googletest, built
# here too, is told so that it does not ask std::any for its type.
add_compile_definitions(_LIBCPP_NO_RTTI GTEST_HAS_RTTI=0)
if(CMAKE_BUILD_TYPE STREQUAL "MinSizeRel")
  add_compile_options(-Oz)
  add_link_options(-Oz)
endif()
