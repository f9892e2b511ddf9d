target_sources(bramwelton_core PRIVATE
    ${BRAMWELTON_DIR}/src/rhythm/MidiFileReader.cpp
    ${BRAMWELTON_DIR}/src/rhythm/RhythmShared.cpp
    ${BRAMWELTON_DIR}/src/rhythm/RhythmEngine.cpp
    ${BRAMWELTON_DIR}/src/rhythm/TimeRunforDrum.cpp)
target_sources(bramwelton_core PRIVATE
    ${BRAMWELTON_DIR}/src/rhythm/DrumDrain.cpp
    ${BRAMWELTON_DIR}/src/rhythm/DrumSink.cpp
    ${BRAMWELTON_DIR}/src/rhythm/TapTempo.cpp
    ${BRAMWELTON_DIR}/src/rhythm/tempojiajianzhuanyong.cpp
    ${BRAMWELTON_DIR}/src/rhythm/tempowindow.cpp)
target_sources(bramwelton_core PRIVATE
    ${BRAMWELTON_DIR}/src/rhythm/drumwindow.cpp)
