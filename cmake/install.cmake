# SPDX-License-Identifier: GPL-3.0-or-later
# What `cmake --install` puts: the program, its desktop entry and icons, its AppStream
# metadata, a manual page written from the program's own help texts, and the copyright notice.
include(GNUInstallDirs)

install(TARGETS kora RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

set(kora_share ${CMAKE_BINARY_DIR}/share)
configure_file(resources/kora.desktop.in ${kora_share}/${KORA_APP_ID}.desktop @ONLY)
configure_file(resources/kora.metainfo.xml.in ${kora_share}/${KORA_APP_ID}.metainfo.xml @ONLY)
install(FILES ${kora_share}/${KORA_APP_ID}.desktop
  DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${kora_share}/${KORA_APP_ID}.metainfo.xml
  DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

# Icons: one design drawn at each size by a build tool, its edges on the pixel grid of every
# size, and the same design as shapes for the scalable one. The window's own 16 and 32 pixel
# icons (resources/icon16.png, icon32.png) are the tool's drawings too; the install test
# checks that they still are.
set(kora_icons ${CMAKE_INSTALL_DATADIR}/icons/hicolor)
install(FILES resources/kora.svg DESTINATION ${kora_icons}/scalable/apps RENAME ${KORA_APP_ID}.svg)
add_executable(draw_icon resources/draw_icon.cpp)
target_link_libraries(draw_icon PRIVATE Qt6::Gui)
set(kora_made_icons "")
foreach(size 16 32 48 128)
  set(icon ${kora_share}/icons/${size}x${size}/${KORA_APP_ID}.png)
  add_custom_command(OUTPUT ${icon}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${kora_share}/icons/${size}x${size}
    COMMAND ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=0 QT_QPA_PLATFORM=offscreen
      $<TARGET_FILE:draw_icon> ${size} ${icon}
    DEPENDS draw_icon
    COMMENT "Drawing the ${size} pixel icon")
  install(FILES ${icon} DESTINATION ${kora_icons}/${size}x${size}/apps)
  list(APPEND kora_made_icons ${icon})
endforeach()

set(kora_manual ${kora_share}/man/kora.1)
add_custom_command(OUTPUT ${kora_manual}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${kora_share}/man
  COMMAND ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=0
    ${PROJECT_SOURCE_DIR}/cmake/write-manual-page $<TARGET_FILE:kora>
    ${PROJECT_SOURCE_DIR}/resources/manual-sections.txt ${kora_manual}
  DEPENDS kora cmake/write-manual-page resources/manual-sections.txt
  COMMENT "Writing the manual page from kora's help texts")
add_custom_command(OUTPUT ${kora_manual}.gz
  COMMAND gzip -9nf -k ${kora_manual}
  DEPENDS ${kora_manual}
  COMMENT "Compressing the manual page")
install(FILES ${kora_manual}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

install(FILES resources/debian/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR})

add_custom_target(kora_install_files ALL DEPENDS ${kora_made_icons} ${kora_manual}.gz)
