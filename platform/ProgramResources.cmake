# quandle_program_resources(<target> <prog> [DIR <folder>])
#   Compiles a program's dialog templates and bitmaps into <target> with Qt's resource system:
#   <folder>/dialogs/<n>.dlg -> :/dialogs/<n>.dlg, <folder>/bitmaps/<n>.png -> :/bitmaps/<n>.png,
#   <folder>/icons/<n>.png -> :/icons/<n>.png. <folder> defaults to res/<prog>. New files are
#   picked up at the next build (the folders are globbed with CONFIGURE_DEPENDS).
function(quandle_program_resources target prog)
  cmake_parse_arguments(R "" "DIR" "" ${ARGN})
  if(NOT R_DIR)
    set(R_DIR ${CMAKE_SOURCE_DIR}/res/${prog})
  endif()
  file(GLOB dialogs CONFIGURE_DEPENDS ${R_DIR}/dialogs/*.dlg)
  file(GLOB bitmaps CONFIGURE_DEPENDS ${R_DIR}/bitmaps/*.png)
  file(GLOB icons CONFIGURE_DEPENDS ${R_DIR}/icons/*.png)
  set(entries "")
  foreach(kind dialogs bitmaps icons)
    foreach(file IN LISTS ${kind})
      get_filename_component(name ${file} NAME)
      string(APPEND entries "    <file alias=\"${kind}/${name}\">${file}</file>\n")
    endforeach()
  endforeach()
  set(qrc ${CMAKE_CURRENT_BINARY_DIR}/${target}_resources.qrc)
  file(CONFIGURE OUTPUT ${qrc}
       CONTENT "<!DOCTYPE RCC>\n<RCC version=\"1.0\">\n  <qresource prefix=\"/\">\n${entries}  </qresource>\n</RCC>\n"
       @ONLY)
  qt6_add_resources(generated ${qrc})
  target_sources(${target} PRIVATE ${generated})
endfunction()
