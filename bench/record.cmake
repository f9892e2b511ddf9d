target_sources(bramwelton_bench PRIVATE ${BRAMWELTON_DIR}/bench/RecordBench.cpp)
# Timing runs that take a minute each: the clock thread's CPU and the onsets
# of a performed minute played back. Needs the simulated piano.
if(TARGET bramwelton_test_support)
    add_executable(bramwelton_record_timing ${BRAMWELTON_DIR}/bench/RecordTiming.cpp)
    target_link_libraries(bramwelton_record_timing PRIVATE bramwelton_test_support)
endif()
