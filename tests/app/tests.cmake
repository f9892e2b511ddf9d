target_sources(bramwelton_tests PRIVATE
    ${BRAMWELTON_DIR}/tests/app/DataclassTest.cpp
    ${BRAMWELTON_DIR}/tests/app/PickListTest.cpp
    ${BRAMWELTON_DIR}/tests/app/AboutPageTest.cpp
    ${BRAMWELTON_DIR}/tests/app/ArtworkTest.cpp)
