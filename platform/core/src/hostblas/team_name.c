/* Only linked against, never loaded: gives the threaded copy's scope module its dependency on the copy's file
 * name (see CMakeLists.txt). */
typedef int qorv_core_team_name_only;
