target_sources(bramwelton_tests PRIVATE
    ${BRAMWELTON_DIR}/tests/rhythm/MidiTestFiles.cpp
    ${BRAMWELTON_DIR}/tests/rhythm/OpenMsxCorpus.cpp
    ${BRAMWELTON_DIR}/tests/rhythm/MidiFileReaderTest.cpp
    ${BRAMWELTON_DIR}/tests/rhythm/MidiFileRobustnessTest.cpp
    ${BRAMWELTON_DIR}/tests/rhythm/RhythmStyleFilesTest.cpp
    ${BRAMWELTON_DIR}/tests/rhythm/RhythmTestStyles.cpp
    ${BRAMWELTON_DIR}/tests/rhythm/RhythmEngineTest.cpp
    ${BRAMWELTON_DIR}/tests/rhythm/TimeRunforDrumTest.cpp
    ${BRAMWELTON_DIR}/tests/rhythm/OfflineRhythm.cpp
    ${BRAMWELTON_DIR}/tests/rhythm/RhythmSoundTimingTest.cpp
    ${BRAMWELTON_DIR}/tests/rhythm/TempoPanelTest.cpp
    ${BRAMWELTON_DIR}/tests/rhythm/TempoLayoutTest.cpp
    ${BRAMWELTON_DIR}/tests/rhythm/RhythmPageTest.cpp)

# What MidiFileReader makes of a file, as text, for the differential test.
add_executable(bramwelton_midi_dump
    ${BRAMWELTON_DIR}/tests/rhythm/MidiDump.cpp
    ${BRAMWELTON_DIR}/tests/rhythm/MidiTestFiles.cpp
    ${BRAMWELTON_DIR}/tests/support/Hex.cpp)
target_include_directories(bramwelton_midi_dump PRIVATE ${BRAMWELTON_DIR}/tests)
target_link_libraries(bramwelton_midi_dump PRIVATE bramwelton_ui)
add_dependencies(bramwelton_tests bramwelton_midi_dump)

# Against mido (Debian's python3-mido) on the openttd-openmsx files and the styles.
add_test(NAME rhythm_midi_differential
    COMMAND /usr/bin/python3 ${BRAMWELTON_DIR}/tests/rhythm/midi_differential.py
            $<TARGET_FILE:bramwelton_midi_dump> ${BRAMWELTON_DIR}/resources/styles)
set_tests_properties(rhythm_midi_differential PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 600)

# The committed style files are what the script makes.
add_test(NAME rhythm.style_files_match_generator
    COMMAND /usr/bin/python3 ${BRAMWELTON_DIR}/tools/make_rhythm_styles.py --check)

target_sources(bramwelton_window_tests PRIVATE
    ${BRAMWELTON_DIR}/tests/rhythm/RhythmWindowTest.cpp
    ${BRAMWELTON_DIR}/tests/rhythm/TempoPanelWindowTest.cpp
    ${BRAMWELTON_DIR}/tests/rhythm/RhythmTestStyles.cpp)
