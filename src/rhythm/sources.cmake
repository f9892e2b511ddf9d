target_sources(bramwelton_core PRIVATE
    ${BRAMWELTON_DIR}/src/rhythm/MidiFileReader.cpp)
