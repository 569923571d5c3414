# What makes the page an app, built after its files are in site/: the icons drawn from the
# programs' own (data/draw_icon.py), the list of files that the service worker keeps offline with
# the build's version (list_site.py), and a gzip and a brotli copy of every file that compresses
# (precompress.py). Included by web/CMakeLists.txt, whose `site`, `page_files` and `copied` it
# uses; it sets `app_files`, the files made here, for the page's target to build with the rest
# (in one target, so that no rule that copies a file runs twice at once).
find_package(Python3 REQUIRED COMPONENTS Interpreter)
find_program(BROTLI brotli REQUIRED)

set(draw_icon ${PROJECT_SOURCE_DIR}/data/draw_icon.py)
set(icon_files icons/zantor.svg icons/zantor-192.png icons/zantor-512.png)
add_custom_command(OUTPUT ${site}/icons/zantor.svg ${site}/icons/zantor-192.png
    ${site}/icons/zantor-512.png
  COMMAND ${CMAKE_COMMAND} -E make_directory ${site}/icons
  COMMAND Python3::Interpreter ${draw_icon} ${site}/icons/zantor.svg
  COMMAND Python3::Interpreter ${draw_icon} ${site}/icons/zantor-192.png 192
  COMMAND Python3::Interpreter ${draw_icon} ${site}/icons/zantor-512.png 512
  DEPENDS ${draw_icon}
  COMMENT "Drawing the web player's icons")

set(kept_files ${page_files} zantor.wasm ${icon_files})
list(REMOVE_ITEM kept_files service_worker.js)
list(TRANSFORM kept_files PREPEND ${site}/ OUTPUT_VARIABLE kept_paths)
add_custom_command(OUTPUT ${site}/site_files.js
  COMMAND Python3::Interpreter ${CMAKE_CURRENT_SOURCE_DIR}/list_site.py ${site}
    ${site}/site_files.js ${kept_files}
  DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/list_site.py ${kept_paths} zantor_wasm
  COMMENT "Listing the web player's files for its service worker")

# PNG is compressed already.
set(compressed_paths ${copied} ${site}/zantor.wasm ${site}/icons/zantor.svg ${site}/site_files.js)
set(compressed_copies)
foreach(path ${compressed_paths})
  list(APPEND compressed_copies ${path}.gz ${path}.br)
endforeach()
add_custom_command(OUTPUT ${compressed_copies}
  COMMAND Python3::Interpreter ${CMAKE_CURRENT_SOURCE_DIR}/precompress.py ${compressed_paths}
  DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/precompress.py ${compressed_paths} zantor_wasm
  COMMENT "Compressing the web player's files")

set(app_files ${site}/site_files.js ${compressed_copies})
