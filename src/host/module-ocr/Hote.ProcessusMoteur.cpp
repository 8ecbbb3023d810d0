// ledra-ocr-moteur: the recognition engine in a process of its own, started by
// the OCR module for each reader (see module_ocr::ServirMoteur).
#include "Hote.ModuleOcr.h"

int main(int AArgc, char** AArgv) { return module_ocr::ServirMoteur(AArgc, AArgv); }
