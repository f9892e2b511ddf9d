target_sources(bramwelton_tests PRIVATE
    ${BRAMWELTON_DIR}/tests/rhythm/MidiTestFiles.cpp
    ${BRAMWELTON_DIR}/tests/rhythm/OpenMsxCorpus.cpp
    ${BRAMWELTON_DIR}/tests/rhythm/MidiFileReaderTest.cpp)
