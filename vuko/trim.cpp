// Trimming of item and input texts: cut at the first tab, then drop trailing
// blanks and control characters.
#include <cstring>

#include "vuko/vuko.h"

void vuko_trim(char* text) {
  if (char* tab = std::strchr(text, '\t')) *tab = '\0';
  std::size_t length = std::strlen(text);
  while (length > 0 && static_cast<unsigned char>(text[length - 1]) <= 32) text[--length] = '\0';
}
