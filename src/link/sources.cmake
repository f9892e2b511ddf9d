target_sources(bramwelton_core PRIVATE
    ${BRAMWELTON_DIR}/src/link/PianoState.cpp
    ${BRAMWELTON_DIR}/src/link/SysExTable.cpp
    ${BRAMWELTON_DIR}/src/link/MidiPorts.cpp
    ${BRAMWELTON_DIR}/src/link/CatalogueReader.cpp
    ${BRAMWELTON_DIR}/src/link/MidiInOut.cpp
    ${BRAMWELTON_DIR}/src/link/MidiInOutSending.cpp)
include(${BRAMWELTON_DIR}/src/link/sync_sources.cmake)
