target_sources(bramwelton_core PRIVATE
    ${BRAMWELTON_DIR}/src/record/RecordClock.cpp
    ${BRAMWELTON_DIR}/src/record/TimeThread.cpp
    ${BRAMWELTON_DIR}/src/record/Quantiser.cpp
    ${BRAMWELTON_DIR}/src/record/RecordingFile.cpp
    ${BRAMWELTON_DIR}/src/record/Record_Into_Score.cpp)
target_sources(bramwelton_core PRIVATE
    ${BRAMWELTON_DIR}/src/record/OpeningSettings.cpp
    ${BRAMWELTON_DIR}/src/record/clickshowcpt.cpp
    ${BRAMWELTON_DIR}/src/record/RecordWindow.cpp)
