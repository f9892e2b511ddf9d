target_sources(bramwelton_bench PRIVATE ${BRAMWELTON_DIR}/bench/ScoreBench.cpp)
