# Desktop entries and hicolor icons of the window programs, and the reader
# utility's AppStream file.
if(NOT UHF_BUILD_GUI)
  return()
endif()
set(uhf_desktop_programs tagwright net.uhftools.Tagwright
                         tmx410b-config net.uhftools.Tmx410bConfig
                         ferrow net.uhftools.Ferrow)
while(uhf_desktop_programs)
  list(POP_FRONT uhf_desktop_programs program desktop_id)
  install(FILES desktop/${desktop_id}.desktop
    DESTINATION ${CMAKE_INSTALL_DATADIR}/applications COMPONENT programs)
  list(APPEND uhf_icon_names ${program})
endwhile()
install(FILES metainfo/net.uhftools.Tagwright.metainfo.xml
  DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo COMPONENT programs)

find_package(Qt6 REQUIRED COMPONENTS Gui)
add_executable(icon_gen icons/icon_gen.cpp)
target_link_libraries(icon_gen PRIVATE Qt6::Gui uhf::tagwright_res)
set(icon_root ${CMAKE_CURRENT_BINARY_DIR}/hicolor)
add_custom_command(OUTPUT ${icon_root}/48x48/apps/tagwright.png
  COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen $<TARGET_FILE:icon_gen> ${icon_root}
  DEPENDS icon_gen
  COMMENT "Desktop icons"
  VERBATIM)
add_custom_target(desktop_icons ALL DEPENDS ${icon_root}/48x48/apps/tagwright.png)
foreach(size 32 48 64 128 256)
  foreach(name ${uhf_icon_names})
    install(FILES ${icon_root}/${size}x${size}/apps/${name}.png
      DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
      COMPONENT programs OPTIONAL)
  endforeach()
endforeach()
