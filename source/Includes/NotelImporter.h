// Import of projects of the older card-file format.
#pragma once

void ImportLegacyProject();
