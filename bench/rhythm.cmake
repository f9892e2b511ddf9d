# MidiFileReader against juce::MidiFile on the openttd-openmsx corpus.
target_sources(bramwelton_bench PRIVATE
    ${BRAMWELTON_DIR}/bench/MidiReaderBench.cpp
    ${BRAMWELTON_DIR}/tests/rhythm/OpenMsxCorpus.cpp)
target_include_directories(bramwelton_bench PRIVATE ${BRAMWELTON_DIR}/tests)

# The rhythm and metronome in real time against the ideal grid; a program of
# its own because each run lasts a minute (bench/rhythm_timing.sh runs all tempos).
add_executable(bramwelton_rhythm_timing ${BRAMWELTON_DIR}/bench/RhythmTimingBench.cpp
    ${BRAMWELTON_DIR}/tests/rhythm/OfflineRhythm.cpp)
target_include_directories(bramwelton_rhythm_timing PRIVATE ${BRAMWELTON_DIR}/tests)
target_link_libraries(bramwelton_rhythm_timing PRIVATE bramwelton_ui)
