namespace tilefall_core_placeholder {}
