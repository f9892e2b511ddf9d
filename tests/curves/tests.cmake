target_sources(bramwelton_tests PRIVATE
    ${BRAMWELTON_DIR}/tests/curves/CurvePointListTest.cpp
    ${BRAMWELTON_DIR}/tests/curves/CurveTablesTest.cpp
    ${BRAMWELTON_DIR}/tests/curves/CurveStrokeTest.cpp
    ${BRAMWELTON_DIR}/tests/curves/VelocityCurveBanksTest.cpp)
