# Sourced by the scripts that build: build_jobs PEAK_MB prints how many
# compile jobs this machine runs at once, one a core but no more than its
# available memory holds when each job takes PEAK_MB. Measured here (the
# largest resident size of one compiler, /usr/bin/time -v): the live
# panel's server peaks at about 1,100 MB in the release and win32 builds and
# 2,500 MB under the sanitizers; every other file stays below 600 MB.
# CMAKE_BUILD_PARALLEL_LEVEL, when set, is the user's choice and is taken
# as it is.
build_jobs() {
  local peak_mb=$1
  if [ -n "${CMAKE_BUILD_PARALLEL_LEVEL:-}" ]; then
    echo "$CMAKE_BUILD_PARALLEL_LEVEL"
    return
  fi
  local cores available_mb jobs
  cores=$(nproc)
  available_mb=$(awk '/^MemAvailable:/ { print int($2 / 1024) }' /proc/meminfo)
  jobs=$((available_mb / peak_mb))
  [ "$jobs" -gt "$cores" ] && jobs=$cores
  [ "$jobs" -lt 1 ] && jobs=1
  echo "$jobs"
}
