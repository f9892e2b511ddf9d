target_sources(bramwelton_core PRIVATE
    ${BRAMWELTON_DIR}/src/sound/AudioSynthesiserDemo.cpp
    ${BRAMWELTON_DIR}/src/sound/DrumKit.cpp
    ${BRAMWELTON_DIR}/src/sound/NoteSchedule.cpp
    ${BRAMWELTON_DIR}/src/sound/SamplerSound_SL.cpp
    ${BRAMWELTON_DIR}/src/sound/SamplerSoundIndex.cpp
    ${BRAMWELTON_DIR}/src/sound/SamplerVoice_SL.cpp)
