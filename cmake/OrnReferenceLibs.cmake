# Debian libraries that tests and benchmarks compare our code against (never linked into the
# products): Orn::Ref::KissFFT, ::Zita, ::Soxr, ::SampleRate, ::Ebur128, ::Sndfile, ::Swscale
# (image scaling), ::Cairo (2D path stroking), ::OpenCV (image filters: Gaussian blur), ::Pugixml
# (XML parsing), and Orn::Ref::All with every one of them; Orn::Ref::JuceDsp, JUCE's DSP module
# (juce::dsp::Convolution), on orn_juce and not in ::All.

pkg_check_modules(ORN_REF_KISSFFT REQUIRED IMPORTED_TARGET kissfft-float)
pkg_check_modules(ORN_REF_SOXR REQUIRED IMPORTED_TARGET soxr)
pkg_check_modules(ORN_REF_SAMPLERATE REQUIRED IMPORTED_TARGET samplerate)
pkg_check_modules(ORN_REF_EBUR128 REQUIRED IMPORTED_TARGET libebur128)
pkg_check_modules(ORN_REF_SNDFILE REQUIRED IMPORTED_TARGET sndfile)
pkg_check_modules(ORN_REF_SWSCALE REQUIRED IMPORTED_TARGET libswscale libavutil)
pkg_check_modules(ORN_REF_CAIRO REQUIRED IMPORTED_TARGET cairo)
pkg_check_modules(ORN_REF_PUGIXML REQUIRED IMPORTED_TARGET pugixml)
# libopencv-imgproc-dev ships neither a CMake package nor a pkg-config file.
find_path(ORN_REF_OPENCV_INCLUDE opencv2/imgproc.hpp PATH_SUFFIXES opencv4 REQUIRED)
find_library(ORN_REF_OPENCV_CORE opencv_core REQUIRED)
find_library(ORN_REF_OPENCV_IMGPROC opencv_imgproc REQUIRED)
find_library(ORN_REF_ZITA_LIBRARY zita-convolver REQUIRED)
find_path(ORN_REF_ZITA_INCLUDE zita-convolver.h REQUIRED)

add_library(Orn::Ref::KissFFT ALIAS PkgConfig::ORN_REF_KISSFFT)
add_library(Orn::Ref::Soxr ALIAS PkgConfig::ORN_REF_SOXR)
add_library(Orn::Ref::SampleRate ALIAS PkgConfig::ORN_REF_SAMPLERATE)
add_library(Orn::Ref::Ebur128 ALIAS PkgConfig::ORN_REF_EBUR128)
add_library(Orn::Ref::Sndfile ALIAS PkgConfig::ORN_REF_SNDFILE)
add_library(Orn::Ref::Swscale ALIAS PkgConfig::ORN_REF_SWSCALE)
add_library(Orn::Ref::Cairo ALIAS PkgConfig::ORN_REF_CAIRO)
add_library(Orn::Ref::Pugixml ALIAS PkgConfig::ORN_REF_PUGIXML)

add_library(orn_ref_opencv INTERFACE)
target_include_directories(orn_ref_opencv SYSTEM INTERFACE "${ORN_REF_OPENCV_INCLUDE}")
target_link_libraries(orn_ref_opencv INTERFACE "${ORN_REF_OPENCV_IMGPROC}" "${ORN_REF_OPENCV_CORE}")
add_library(Orn::Ref::OpenCV ALIAS orn_ref_opencv)

add_library(orn_ref_zita INTERFACE)
target_include_directories(orn_ref_zita INTERFACE "${ORN_REF_ZITA_INCLUDE}")
target_link_libraries(orn_ref_zita INTERFACE "${ORN_REF_ZITA_LIBRARY}" Threads::Threads)
add_library(Orn::Ref::Zita ALIAS orn_ref_zita)

add_library(orn_ref_all INTERFACE)
target_link_libraries(orn_ref_all INTERFACE
    PkgConfig::FFTW3F Orn::Ref::KissFFT Orn::Ref::Zita Orn::Ref::Soxr Orn::Ref::SampleRate
    Orn::Ref::Ebur128 Orn::Ref::Sndfile Orn::Ref::Swscale Orn::Ref::Cairo Orn::Ref::OpenCV
    Orn::Ref::Pugixml)
add_library(Orn::Ref::All ALIAS orn_ref_all)

# JUCE's DSP module, compiled on its own over orn_juce (which does not carry it): only a
# benchmark reference, so the products never see it.
add_library(orn_ref_juce_dsp STATIC "${JUCE_MODULES_DIR}/juce_dsp/juce_dsp.cpp")
target_link_libraries(orn_ref_juce_dsp PUBLIC orn_juce)
target_compile_definitions(orn_ref_juce_dsp PUBLIC JUCE_MODULE_AVAILABLE_juce_dsp=1)
target_compile_options(orn_ref_juce_dsp PRIVATE -w)
add_library(Orn::Ref::JuceDsp ALIAS orn_ref_juce_dsp)
