# What makes Quillmark a desktop program: the user guide embedded in the program, and what
# "cmake --install" puts under the prefix. The program finds its shipped data as
# ../share/quillmark beside its own folder, so these destinations are fixed.

qt_add_resources(quillmark_core help_documents PREFIX "/help" BASE data/Help
  FILES data/Help/Hilfe.html data/Help/Help.en.html)

set(QM_APP_ID org.example.Quillmark)
install(TARGETS quillmark RUNTIME DESTINATION bin)
install(DIRECTORY data/Themes data/Languages DESTINATION share/quillmark)
install(DIRECTORY data/Desktop/icons/hicolor DESTINATION share/icons)
install(FILES data/Desktop/${QM_APP_ID}.desktop DESTINATION share/applications)
install(FILES data/Desktop/${QM_APP_ID}.metainfo.xml DESTINATION share/metainfo)
install(FILES data/Desktop/${QM_APP_ID}.xml DESTINATION share/mime/packages)
# A package's own triggers refresh the desktop's caches; a direct install does it here so the
# .nxl type and the menu entry are known at once.
install(CODE [[
  if(NOT DEFINED ENV{DESTDIR} OR "$ENV{DESTDIR}" STREQUAL "")
    find_program(QM_UPDATE_MIME update-mime-database)
    if(QM_UPDATE_MIME)
      execute_process(COMMAND ${QM_UPDATE_MIME} "${CMAKE_INSTALL_PREFIX}/share/mime")
    endif()
    find_program(QM_UPDATE_DESKTOP update-desktop-database)
    if(QM_UPDATE_DESKTOP)
      execute_process(COMMAND ${QM_UPDATE_DESKTOP} -q "${CMAKE_INSTALL_PREFIX}/share/applications")
    endif()
  endif()
]])
