// A static library between the pictures and the test, as the pages are.
int tagwright_res_probe() {
    return 1;
}
