target_sources(bramwelton_bench PRIVATE
    ${BRAMWELTON_DIR}/bench/ScoreBench.cpp
    ${BRAMWELTON_DIR}/tests/score/ScoreTestSupport.cpp)
