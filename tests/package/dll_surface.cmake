# Fails unless DLL imports only Windows' own libraries and exports only omrin's symbols.

execute_process(COMMAND "${OBJDUMP}" -p "${DLL}" OUTPUT_VARIABLE headers COMMAND_ERROR_IS_FATAL ANY)

string(REGEX MATCHALL "DLL Name: [^\n]+" imports "${headers}")
string(REGEX MATCH "\\[Ordinal/Name Pointer\\] Table\n(\t[^\n]+\n)+" export_table "${headers}")
string(REGEX MATCHALL "[0-9]\\] [^\n]+" exports "${export_table}")
if(NOT imports OR NOT exports)
    message(FATAL_ERROR "found no import or export table in ${DLL}")
endif()

string(TOLOWER "${imports}" imports)
list(FILTER imports EXCLUDE REGEX ": (kernel32|msvcrt|user32|gdi32|opengl32|ws2_32|ole32|oleaut32)\\.dll$")
# Functions, constants, type information and virtual tables of the namespace, as the compiler spells them.
list(FILTER exports EXCLUDE REGEX " _Z(T[ISV])?NK?5omrin")
if(imports OR exports)
    message(FATAL_ERROR "foreign imports: ${imports}\nforeign exports: ${exports}")
endif()
