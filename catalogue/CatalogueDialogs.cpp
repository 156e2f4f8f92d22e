// The one set of dialogs the catalogue operations show.
#include "catalogue/CatalogueDialogs.h"

TCatalogueDialogs CatalogueDialogs;
