# The browser build: tunas.js and tunas.wasm. web/build.sh configures it with emcmake, packs the assets
# (web/pack.py), which the page writes under /assets, and copies the page's own files beside the output.

add_executable(tunas web/main.cpp web/page_settings.cpp)
target_link_libraries(tunas PRIVATE tunas_app tunas_platform)
set_target_properties(tunas PROPERTIES SUFFIX ".js")

set(TUNAS_WEB_EXPORTS
    _main _malloc _free
    _tunas_audio_pull _tunas_audio_running _tunas_share_copied _tunas_hide
    _tunas_test_screen _tunas_test_variable _tunas_test_sound_playing _tunas_test_voices
    _tunas_test_entity_box _tunas_test_call_count _tunas_test_timing_reset _tunas_test_timing)
list(JOIN TUNAS_WEB_EXPORTS "," TUNAS_WEB_EXPORTS_LIST)

target_link_options(tunas PRIVATE
    -O2
    -sENVIRONMENT=web
    -sALLOW_MEMORY_GROWTH=1
    -sINITIAL_MEMORY=64MB
    "-sEXPORTED_FUNCTIONS=${TUNAS_WEB_EXPORTS_LIST}"
    -sFORCE_FILESYSTEM=1
    "-sEXPORTED_RUNTIME_METHODS=cwrap,addRunDependency,removeRunDependency,FS")
