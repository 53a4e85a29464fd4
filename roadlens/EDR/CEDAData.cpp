#include "CEDAData.h"
