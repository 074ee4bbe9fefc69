#include "vuko/vuko.h"
