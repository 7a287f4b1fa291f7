# oxu_test_certificates(<name>): a throwaway CA and a server certificate for "localhost" signed by
# it, made at build time with openssl in this folder's build tree (never committed). Sets
# <name>_CA, <name>_CERT and <name>_KEY, and adds a target <name> that makes them.
find_program(OXU_OPENSSL openssl REQUIRED)
function(oxu_test_certificates name)
  set(dir "${CMAKE_CURRENT_BINARY_DIR}/${name}")
  file(MAKE_DIRECTORY "${dir}")
  file(WRITE "${dir}/server.ext" "subjectAltName=DNS:localhost\nbasicConstraints=CA:FALSE\nextendedKeyUsage=serverAuth\n")
  add_custom_command(OUTPUT "${dir}/ca.pem" "${dir}/server.pem" "${dir}/server.key"
    COMMAND "${OXU_OPENSSL}" req -x509 -newkey rsa:2048 -nodes -days 30 -subj "/CN=Oxu test CA"
            -keyout "${dir}/ca.key" -out "${dir}/ca.pem"
    COMMAND "${OXU_OPENSSL}" req -newkey rsa:2048 -nodes -subj "/CN=localhost"
            -keyout "${dir}/server.key" -out "${dir}/server.csr"
    COMMAND "${OXU_OPENSSL}" x509 -req -days 30 -in "${dir}/server.csr" -CA "${dir}/ca.pem" -CAkey "${dir}/ca.key"
            -CAcreateserial -extfile "${dir}/server.ext" -out "${dir}/server.pem"
    COMMENT "Making test certificates ${name}" VERBATIM)
  add_custom_target(${name} DEPENDS "${dir}/ca.pem" "${dir}/server.pem" "${dir}/server.key")
  set(${name}_CA "${dir}/ca.pem" PARENT_SCOPE)
  set(${name}_CERT "${dir}/server.pem" PARENT_SCOPE)
  set(${name}_KEY "${dir}/server.key" PARENT_SCOPE)
endfunction()
