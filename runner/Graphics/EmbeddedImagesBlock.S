/* The program's own embedded-image block, drawn at build time by tools/embedded_images; the
   build passes the folder holding "embedded_images.bin" to the assembler's search path. */
        .section .rodata
        .balign 16
        .global kw_embedded_images_block
kw_embedded_images_block:
        .incbin "embedded_images.bin"
        .global kw_embedded_images_block_end
kw_embedded_images_block_end:
        .section .note.GNU-stack,"",@progbits
