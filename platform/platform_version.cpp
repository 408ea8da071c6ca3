// Placeholder so the platform library has a translation unit until its first module lands.
