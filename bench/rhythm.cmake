# MidiFileReader against juce::MidiFile on the openttd-openmsx corpus.
target_sources(bramwelton_bench PRIVATE
    ${BRAMWELTON_DIR}/bench/MidiReaderBench.cpp
    ${BRAMWELTON_DIR}/tests/rhythm/OpenMsxCorpus.cpp)
target_include_directories(bramwelton_bench PRIVATE ${BRAMWELTON_DIR}/tests)
