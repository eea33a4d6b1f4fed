# marlevo_translations(TS_FILE)
# Compiles a Qt Linguist file (NAME_LANG.ts) with lrelease into
# translations/NAME_LANG.qm beside the built programs, and installs it where
# the programs look for it (../share/marlevo/translations from bin/).
find_program(MARLEVO_LRELEASE NAMES lrelease PATHS /usr/lib/qt6/bin NO_DEFAULT_PATH)
find_program(MARLEVO_LRELEASE NAMES lrelease-qt6 lrelease)
find_program(MARLEVO_LUPDATE NAMES lupdate PATHS /usr/lib/qt6/bin NO_DEFAULT_PATH)
find_program(MARLEVO_LUPDATE NAMES lupdate-qt6 lupdate)
if(NOT MARLEVO_LRELEASE)
  message(FATAL_ERROR "lrelease not found: install Debian's qt6-l10n-tools (scripts/install-deps.sh)")
endif()

function(marlevo_translations ts)
  get_filename_component(base ${ts} NAME_WE)
  set(qm ${CMAKE_BINARY_DIR}/translations/${base}.qm)
  add_custom_command(OUTPUT ${qm}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/translations
    COMMAND ${MARLEVO_LRELEASE} -silent -nounfinished ${ts} -qm ${qm}
    DEPENDS ${ts}
    COMMENT "Compiling ${base}.qm")
  add_custom_target(${base}_qm ALL DEPENDS ${qm})
  include(GNUInstallDirs)
  install(FILES ${qm} DESTINATION ${CMAKE_INSTALL_DATADIR}/marlevo/translations)
endfunction()
