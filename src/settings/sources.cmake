target_sources(bramwelton_core PRIVATE
    ${BRAMWELTON_DIR}/src/settings/ChooserLogic.cpp
    ${BRAMWELTON_DIR}/src/settings/VoicePageLogic.cpp
    ${BRAMWELTON_DIR}/src/settings/voicechosewindow.cpp
    ${BRAMWELTON_DIR}/src/settings/Voicewindow.cpp)
include(${BRAMWELTON_DIR}/src/settings/global_sources.cmake)
