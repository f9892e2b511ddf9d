target_sources(bramwelton_core PRIVATE
    ${BRAMWELTON_DIR}/src/score/KeyStaff.cpp
    ${BRAMWELTON_DIR}/src/score/BarLayout.cpp
    ${BRAMWELTON_DIR}/src/score/ScoreModel.cpp)
