// The one catalogue position of the configuration program.
#include "catalogue/CatalogueState.h"

TCatalogueState CatalogueState;
