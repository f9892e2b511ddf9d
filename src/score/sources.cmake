target_sources(bramwelton_core PRIVATE
    ${BRAMWELTON_DIR}/src/score/KeyStaff.cpp
    ${BRAMWELTON_DIR}/src/score/BarLayout.cpp
    ${BRAMWELTON_DIR}/src/score/ScoreModel.cpp
    ${BRAMWELTON_DIR}/src/score/ScoreGlyphs.cpp
    ${BRAMWELTON_DIR}/src/score/Score_Xiaojie_cpt.cpp
    ${BRAMWELTON_DIR}/src/score/Score_Viewport_cpt.cpp
    ${BRAMWELTON_DIR}/src/score/Score_cpt.cpp)
