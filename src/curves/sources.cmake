target_sources(bramwelton_core PRIVATE
    ${BRAMWELTON_DIR}/src/curves/VelocityCurveBanks.cpp
    ${BRAMWELTON_DIR}/src/curves/CurvePointList.cpp
    ${BRAMWELTON_DIR}/src/curves/CurveTables.cpp
    ${BRAMWELTON_DIR}/src/curves/CurveStroke.cpp
    ${BRAMWELTON_DIR}/src/curves/CurveEdit.cpp
    ${BRAMWELTON_DIR}/src/curves/DrawCur.cpp
    ${BRAMWELTON_DIR}/src/curves/tab1.cpp)
