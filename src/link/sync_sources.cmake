# The settings sync and the user-curve transfer.
target_sources(bramwelton_core PRIVATE
    ${BRAMWELTON_DIR}/src/link/SettingsSync.cpp
    ${BRAMWELTON_DIR}/src/link/MidiInOutSync.cpp)
