target_sources(bramwelton_tests PRIVATE
    ${BRAMWELTON_DIR}/tests/link/SendTableTest.cpp
    ${BRAMWELTON_DIR}/tests/link/ReportTableTest.cpp
    ${BRAMWELTON_DIR}/tests/link/RoutingTest.cpp
    ${BRAMWELTON_DIR}/tests/link/HandshakeTest.cpp
    ${BRAMWELTON_DIR}/tests/link/ProbingTest.cpp
    ${BRAMWELTON_DIR}/tests/link/ThreadedDeliveryTest.cpp)
