# The browser game: build/web/site/ holds the page, the program, the packed content and the offline cache.
set(VOLTIKON_SITE ${CMAKE_BINARY_DIR}/site)
set(VOLTIKON_WEB_SRC ${CMAKE_SOURCE_DIR}/platform/src/web)
set(VOLTIKON_FONTS ${CMAKE_BINARY_DIR}/fonts)

# The fonts cut down to the characters the content uses (the texts of every language and the labels).
file(GLOB_RECURSE VOLTIKON_CONTENT_FILES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/content/*)
add_custom_command(
  OUTPUT ${VOLTIKON_FONTS}/DejaVuSans.ttf ${VOLTIKON_FONTS}/DejaVuSans-Bold.ttf
  COMMAND python3 ${VOLTIKON_WEB_SRC}/subset_fonts.py ${CMAKE_SOURCE_DIR}/content /usr/share/fonts/truetype/dejavu
          ${VOLTIKON_FONTS}
  DEPENDS ${VOLTIKON_CONTENT_FILES} ${VOLTIKON_WEB_SRC}/subset_fonts.py
  COMMENT "Subsetting the fonts to the content's characters")
add_custom_target(voltikon_web_fonts DEPENDS ${VOLTIKON_FONTS}/DejaVuSans.ttf ${VOLTIKON_FONTS}/DejaVuSans-Bold.ttf)

add_executable(voltikon-web ${CMAKE_SOURCE_DIR}/app/web_main.cpp)
target_link_libraries(voltikon-web PRIVATE voltikon_game voltikon_app voltikon_web)
add_dependencies(voltikon-web voltikon_web_fonts)
set_target_properties(voltikon-web PROPERTIES OUTPUT_NAME voltikon SUFFIX .js RUNTIME_OUTPUT_DIRECTORY ${VOLTIKON_SITE})
# The page's files are copied after the link: a change to one of them relinks, so the site gets it.
file(GLOB VOLTIKON_PAGE_FILES CONFIGURE_DEPENDS ${VOLTIKON_WEB_SRC}/site/*)
set_property(TARGET voltikon-web APPEND PROPERTY LINK_DEPENDS ${VOLTIKON_CONTENT_FILES} ${VOLTIKON_PAGE_FILES})
target_link_options(voltikon-web PRIVATE
  -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2 -sENVIRONMENT=web
  -sEXPORTED_FUNCTIONS=_main,_voltikon_start,_voltikon_expect,_voltikon_screen_point,_voltikon_recording,_voltikon_hold,_voltikon_take_records,_voltikon_import,_voltikon_has_record,_voltikon_progress_not_kept,_voltikon_new_version_ready,_voltikon_test_record,_voltikon_context_lost
  -sEXPORTED_RUNTIME_METHODS=ccall,UTF8ToString,FS
  "SHELL:--exclude-file *.md"
  "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/content@/content"
  "SHELL:--preload-file ${VOLTIKON_FONTS}@/fonts")
# The icons are drawn at build time from the game's own picture recipe, under node.
add_executable(voltikon-icon ${VOLTIKON_WEB_SRC}/make_icon.cpp)
target_link_libraries(voltikon-icon PRIVATE voltikon_device)
target_link_options(voltikon-icon PRIVATE -sNODERAWFS=1 -sENVIRONMENT=node -sEXIT_RUNTIME=1)
add_dependencies(voltikon-web voltikon-icon)
set(VOLTIKON_ICON_RECIPE ${CMAKE_SOURCE_DIR}/content/pictures/GUI/cutscene_machine.json)
# The page, the content's pages, and the offline cache's list of every file of this version.
add_custom_command(TARGET voltikon-web POST_BUILD
  COMMAND ${CMAKE_COMMAND} -E copy_directory ${VOLTIKON_WEB_SRC}/site ${VOLTIKON_SITE}
  # The pages the game's links open (content/pages/), beside the page, so the offline cache holds them.
  COMMAND ${CMAKE_COMMAND} -E copy_directory ${CMAKE_SOURCE_DIR}/content/pages ${VOLTIKON_SITE}
  COMMAND node --no-experimental-fetch $<TARGET_FILE:voltikon-icon> ${VOLTIKON_ICON_RECIPE} 192 ${VOLTIKON_SITE}/icon-192.png
  COMMAND node --no-experimental-fetch $<TARGET_FILE:voltikon-icon> ${VOLTIKON_ICON_RECIPE} 512 ${VOLTIKON_SITE}/icon-512.png
  COMMAND node ${VOLTIKON_WEB_SRC}/make_offline.js ${VOLTIKON_SITE}
  COMMENT "Writing the page and its offline cache list")
