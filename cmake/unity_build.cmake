# The files of a target compile a few at a time as one file (a unity build): most of each file's
# compile time went to the same headers (the standard library's, the layers', GoogleTest's in the
# tests), parsed and, in the sanitizer builds, instrumented again for every file. Each file keeps its
# own name and lines in messages (the batch includes it by its path). Larger batches cost less in all
# but leave fewer, longer jobs to run side by side at the end of a build. A file's helpers therefore
# need names no other file of its target uses (a namespace of their own, named after the file, where
# they would meet).
option(QC4_UNITY_SOURCES "Compile the files of the libraries and tools in batches (unity build)" ON)
set(QC4_UNITY_SOURCES_BATCH_SIZE 8 CACHE STRING "How many files of a library or tool compile as one")
option(QC4_UNITY_TESTS "Compile the test files of a program in batches (unity build)" ON)
set(QC4_UNITY_BATCH_SIZE 12 CACHE STRING "How many test files compile as one (with QC4_UNITY_TESTS)")

function(qc4_unity_build target batch_size)
  set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_MODE BATCH
    UNITY_BUILD_BATCH_SIZE ${batch_size})
  # GCC warns of a type in an anonymous namespace that a type outside it uses or derives from, as soon
  # as the file is included rather than compiled itself; a batch includes every file exactly once.
  target_compile_options(${target} PRIVATE $<$<CXX_COMPILER_ID:GNU>:-Wno-subobject-linkage>)
endfunction()
