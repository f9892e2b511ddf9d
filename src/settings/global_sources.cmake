# The global-settings page, the equaliser graph and the settings file.
target_sources(bramwelton_core PRIVATE
    ${BRAMWELTON_DIR}/src/settings/PianoSettingsFile.cpp
    ${BRAMWELTON_DIR}/src/settings/eqfilterShow.cpp
    ${BRAMWELTON_DIR}/src/settings/globalwindow.cpp)
