// Stands in for the web browser: the test registers it as the handler of
// http URLs, and it appends the URL it was started with to the file named
// by QV_URL_RECORD.

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv)
{
  const char* out = std::getenv("QV_URL_RECORD");
  if (!out) return 2;
  FILE* f = std::fopen(out, "a");
  if (!f) return 3;
  std::fprintf(f, "%s\n", argc > 1 ? argv[1] : "");
  std::fclose(f);
  return 0;
}
