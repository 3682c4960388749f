# Runs bundle-player.js at build time, after saying plainly what is missing
# when Node.js or the npm tools of tools/ are not there.
#   cmake -DNODE=... -DTOOLS=... -DSCRIPT=... -DENTRY=... -DOUTPUT=... -P BundlePlayer.cmake
set(how "./emberdrift build installs them (Debian's nodejs and npm, then 'npm ci' in tools/)")
if(NOT NODE OR NOT EXISTS "${NODE}")
  message(FATAL_ERROR "The web player cannot be built: Node.js (node) is not installed. ${how}.")
endif()
foreach(package esbuild @babylonjs/core @babylonjs/loaders)
  if(NOT EXISTS "${TOOLS}/node_modules/${package}/package.json")
    message(FATAL_ERROR "The web player cannot be built: ${package} is missing from ${TOOLS}/node_modules. ${how}.")
  endif()
endforeach()
execute_process(COMMAND "${NODE}" "${SCRIPT}" "${TOOLS}" "${ENTRY}" "${OUTPUT}" RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "Bundling the web player failed (see above).")
endif()
